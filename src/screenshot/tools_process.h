#pragma once

/// The whole of main() for the tools process, whose arguments are "--kvn-tools" and the name of the channel to the
/// main process. It takes screenshots on request until that channel closes, and returns the exit code.
int runToolsProcess(int argc, char** argv);
