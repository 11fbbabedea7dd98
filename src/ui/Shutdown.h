#pragma once

#include <functional>

namespace tarvelo {

// Ends the process at once with exit code 0; tests may replace the ending.
void endProgram();
void setProgramEnder(std::function<void()> ender);

// From now on SIGTERM and SIGINT end the program through the event loop, as a normal quit
// does, so that what is open (the database above all) is closed on the way out.
void quitOnTerminationSignals();

}  // namespace tarvelo
