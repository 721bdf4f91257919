#pragma once

/// The messages between the main process and the tools process are JSON objects with this "module" and a "cmd".
namespace tools_channel {
inline constexpr char kModule[] = "ScreenShot";
/// To the tools process, with "isHot".
inline constexpr char kStart[] = "start";
/// Back, with the picture as base64 PNG in "data", and "isHot".
inline constexpr char kFinished[] = "finished";
inline constexpr char kQuit[] = "quit";
inline constexpr char kSave[] = "save";
} // namespace tools_channel

/// The whole of main() for the tools process, whose arguments are "--kvn-tools" and the name of the channel to the
/// main process. It takes screenshots on request until that channel closes, and returns the exit code.
int runToolsProcess(int argc, char** argv);
