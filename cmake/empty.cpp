// Keeps libraries with no sources yet buildable.
