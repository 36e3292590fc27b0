#pragma once

#include "CommandLine.h"

#include <memory>

class Application;
class TForm1;
class TForm5;
class TForm6;
class TForm7;

// The program's four windows, created hidden in their fixed order (main window, About program,
// splash, Authors) into the global references, and destroyed in reverse order with the
// references cleared. The main window becomes the application's main window and runs its
// creation handler before the others exist; an error there is reported and creation goes on.
class WindowSet {
  public:
    WindowSet();
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

  private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<TForm7> form7_;
    std::unique_ptr<TForm6> form6_;
};

// The program after the application object exists: create the windows, show the main window
// (which loads the dictionaries and shows the splash), run the message loop until the main window
// closes. An error escaping any of it is shown in the central error box. Always returns 0.
// A word on the command line goes to the instance already running when there is one, and this
// start ends; otherwise this window shows it. Every instance serves the starts that follow it.
int runProgram(Application& application, const CommandLine& commandLine = CommandLine());
