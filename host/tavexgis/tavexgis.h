#pragma once
// The stand-in host's whole run: its command line, the plug-in, the project,
// the main window and the event loop, as the tavexgis executable runs it.

#include <functional>

namespace tavex::host {

class THostApplication;
class TMainWindow;

struct TTavexgisHooks {
  // Called inside the event loop once the project's maps are open (window
  // is null when headless). Whoever drives the host ends the loop with
  // QApplication::quit() or exit(code), as a user closing it would.
  std::function<void(THostApplication& app, TMainWindow* window)> OnProjectOpened;
};

// Runs tavexgis with the given command line; the exit status of the program.
int RunTavexgis(int argc, char** argv, const TTavexgisHooks& hooks = {});

}  // namespace tavex::host
