/*
 * Passes the raw arguments to RunFromCommandLine and returns its exit code.
 */
#include "app/launch.h"

int main(int argc, char** argv) { return RunFromCommandLine(argc, argv); }
