#pragma once
// The application object: start-up and the background/foreground reactions.

class AppDelegate {
 public:
  /// Fits the design area to the surface, registers the asset folders, sets the start
  /// values and runs the first loading screen.
  bool applicationDidFinishLaunching();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
};

/// The asset search folders, in lookup order.
extern const char* const kSearchFolders[14];
