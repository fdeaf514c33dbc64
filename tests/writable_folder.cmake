# Sets `writable` to a new empty folder under $TMPDIR (else /tmp) named <prefix>-<random>,
# for a run of the game that must not touch the user's own data folder.
function(salon_writable_folder prefix)
  string(RANDOM LENGTH 8 tag)
  set(folder "$ENV{TMPDIR}")
  if(NOT folder)
    set(folder /tmp)
  endif()
  set(folder "${folder}/${prefix}-${tag}")
  file(MAKE_DIRECTORY ${folder})
  set(writable ${folder} PARENT_SCOPE)
endfunction()
