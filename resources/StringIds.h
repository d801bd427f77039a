#pragma once
// String-table ids. Every text the program shows is looked up by one of these.
namespace Str {
constexpr int TestFileNotOpen = 4415;
constexpr int HelpNotAvailable = 4356;
constexpr int Help = 4619;
constexpr int ExitHelp = 10165;
constexpr int Version = 4472;
constexpr int Edition = 22000;
constexpr int ScanningForDevices = 17044;
constexpr int AppTitle = 57344;
} // namespace Str
