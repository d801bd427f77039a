/*
 * Fixed user-facing messages for the XML export, the web-service upload, the CSV export and the
 * missing-credential questions, kept together as QString constants. Texts holding %1 take one
 * argument, and those beginning with two line ends follow another message.
 */
#pragma once
// The messages of the lodgement exports, the upload and the accreditation dialog.
#include <QString>

namespace LodgementText {
// XML export.
inline const QString kXmlNeedsUserId = QStringLiteral(
    "The Lodgement User Id on the Client Information screen\nmust be set for successful XML test file ATTMA lodgement.");
// Phrased as a question that a Yes or No answer settles, like kAskCredentials below.
inline const QString kAskCompanyId = QStringLiteral(
    "The CompanyId lodgement credential\n must be set for successful XML test file ATTMA lodgement.\n\nDo you wish to "
    "enter the CompanyId credential and proceed?");
inline const QString kSaveXmlTitle = QStringLiteral("Save ATTMA XML Lodgement file");
// File dialog filter in the usual Qt form, a description followed by the patterns in brackets;
// kCsvFilter below has only the pattern.
inline const QString kXmlFilter = QStringLiteral("LodgementXML file (*.xml)");

// A building number the lodgement takes as a number that the Building Information page
// would not take ("two hundred"); %1: one line per field, its name and its text.
inline const QString kNumbersNotLodged = QStringLiteral(
    "The test cannot be lodged: the lodgement takes these building texts as numbers,\nand they are not numbers the "
    "Building Information screen takes:\n\n%1\n\nCorrect them on the Building Information screen to lodge the test.");
// Suffixes: their leading blank line separates them from the message they follow, such as
// kNumbersNotLodged.
inline const QString kNothingWritten = QStringLiteral("\n\nNothing has been written.");
inline const QString kNothingSent = QStringLiteral("\n\nNothing has been sent.");

// Upload.
inline const QString kUploadNeedsUserId = QStringLiteral(
    "The Lodgement UserId on the Client Information screen must be set\nfor successful XML file auto-upload to ATTMA "
    "Web Service.");
inline const QString kAskCredentials = QStringLiteral(
    "The CompanyId, UserName, and Password lodgement credentials\n must be set for successful XML file auto-upload to "
    "ATTMA Web Service.\n\nDo you wish to enter these credentials and proceed?");
// Two different host failures: kNoService when no host is set, kBadHost when the set value is not
// a host name; only the second already says that nothing was sent.
inline const QString kNoService = QStringLiteral(
    "No lodgement service is configured.\n\nSet the lodgement host (Preferences/LodgementHost)\nto upload tests.");
inline const QString kBadHost = QStringLiteral(
    "The lodgement host setting (Preferences/LodgementHost)\nis not a valid host name.\n\nNothing has been sent.");
// Matches the case CLodgementXml::HasNoResults reports: no results at all, or tests in both
// directions.
inline const QString kNoResults = QStringLiteral(
    "The test has no single-direction results to lodge:\nthe results of the lodgement document would be empty.\n\n"
    "Nothing has been sent.");
// Like kErrorPrefix, ends in a blank line so the server's reply or the error text can be appended
// directly.
inline const QString kResponse = QStringLiteral("ATTMA Web Service Lodgement Response:\n\n");
inline const QString kServerErrorProcessing = QStringLiteral("The server encountered an error processing the request.");
inline const QString kServerError = QStringLiteral("The server encountered an error.");
inline const QString kErrorPrefix = QStringLiteral("Error:\n\n");
inline const QString kUploading = QStringLiteral("Sending the test to the ATTMA Web Service...");

// CSV export.
inline const QString kSelectFilesTitle = QStringLiteral("Select file(s) for Inclusion in CSV lodgement file");
inline const QString kBldFilter = QStringLiteral("bld Files (*.bld)");
inline const QString kSaveCsvTitle = QStringLiteral("Save ATTMA CSV Lodgement file");
inline const QString kCsvFilter = QStringLiteral("(*.csv)");
inline const QString kCsvNeedsUserId = QStringLiteral(
    "A Lodgement UserId has not been detected in a XML test file.\n\nPlease correct this and restart the file(s) load");
// A refused row for kNumbersNotLodged: %1 as there; the file's path follows.
inline const QString kCsvNumbersNotLodged = QStringLiteral(
    "A test file cannot be lodged: the lodgement takes these building texts as numbers,\nand they are not numbers the "
    "Building Information screen takes:\n\n%1\n\nPlease correct this and restart the file(s) load.\nNo CSV "
    "lodgement file has been written.");
// Uses carriage return plus line feed where the other texts use a single line feed; %1 is its one
// argument.
inline const QString kUnableToOpen = QStringLiteral("Unable to open file\r\n\r\n%1\r\n\r\nPress OK to continue.");
inline const QString kFormatInvalid = QStringLiteral("This file format is invalid.");
inline const QString kNoData = QStringLiteral("Invalid Test File - No data");
// The limit of 1000 is written into the text three times, so a change to the file limit must
// change this message too; %1 takes the last file entered.
inline const QString kLimit = QStringLiteral(
    "The number of files selected exceeds the limit of 1000.\n\n1000 files have been entered into the CSV file.\n\nThe "
    "last (1000th) file is\n%1.\n\nPress OK to continue.");
inline const QString kCollecting = QStringLiteral("Reading the test files for the CSV lodgement file...");
} // namespace LodgementText
