#pragma once
// Menu command ids, page codes and navigation kinds of the main view.
namespace Cmd {
// File
constexpr int NewTest = 32804;
constexpr int NewTestCustomConfig = 57600;
constexpr int RetrieveExistingTest = 57601;
constexpr int SaveConfigurationFile = 57603;
constexpr int SaveCurrentTestFile = 32805;
constexpr int PrintTestReport = 32887;
constexpr int PrintZoneReport = 32864;
constexpr int PrintGraphReport = 32865;
constexpr int PreviewTestReport = 32891;
constexpr int PreviewZoneReport = 32870;
constexpr int PreviewGraphReport = 32871;
constexpr int PdfTestReport = 32895;
constexpr int PdfZoneReport = 32876;
constexpr int PdfGraphReport = 32882;
constexpr int ExportXml = 32909;
constexpr int UploadTest = 32911;
constexpr int ExportCsv = 32914;
constexpr int Exit = 57665;
constexpr int FilePrint = 57607;
// Options
constexpr int BusinessInfo = 32785;
constexpr int EquipmentInfo = 32803;
constexpr int ComPortSelection = 32807;
constexpr int DisplayLargeMeters = 32815;
constexpr int AccreditationInfo = 32916;
// Goto
constexpr int GotoClientInfo = 32819;
constexpr int GotoBuildingInfo = 32842;
constexpr int GotoTestingConditions = 32820;
constexpr int GotoObservations = 32847;
constexpr int GotoTestSettings = 32821;
constexpr int GotoTestGraph = 32822;
constexpr int GotoTestResults = 32823;
constexpr int GotoDeviations = 32844;
constexpr int ClosePages = 211;
// Help
constexpr int About = 57664;
constexpr int Help = 57670;        // F1: the open page's help topic
constexpr int ContextHelp = 57669; // Shift+F1: the next click on a page shows its topic
// The view has one pane: F6 and Shift+F6 give the focus back to the open page.
constexpr int NextPane = 57680;
constexpr int PreviousPane = 57681;
constexpr int HelpPdfFirst = 1031;
constexpr int HelpPdfLast = 1036;
} // namespace Cmd

// The code each page sends with its navigation request.
namespace PageCode {
constexpr int ClientInfo = 133;
constexpr int BuildingInfo = 234;
constexpr int TestingConditions = 134;
constexpr int Observations = 13;
constexpr int TestSettings = 148;
constexpr int TestGraph = 135;
constexpr int TestResults = 146;
constexpr int Deviations = 240;
} // namespace PageCode

// What a page asks for when it leaves.
namespace NavKind {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Next = 3;
constexpr int Previous = 4;
constexpr int ToTestingConditions = 9;
} // namespace NavKind
