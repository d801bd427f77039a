#pragma once
// Typing a date into a date field ("dd/MM/yyyy"), as a user types it. The field's own editor
// moves on by itself once it thinks a part complete, judged by the date it holds (in February
// a day's "3" cannot grow, so the "0" of "30" went to the month), and it shortens a day the
// month cannot hold while the date is still being typed (31 → 28 as "02" arrives). So the
// typing here keeps the digits of each part itself and shows them, sets the date from them
// once the whole of it is typed or the field is left, and refuses a date that does not exist
// with a message, putting back the date the field held before.
// - A part takes two digits (the year four) and then the next part begins; "/" (or "." or
//   "-") and Tab close a part early: "150627", "15062027", "15/06/2027" and "15" Tab "06" Tab
//   "2027" all give 15/06/2027. Six digits are ddmmyy; a year of one or two digits is 20yy.
// - Tab leaves the field from the year, or as soon as the keys hold a whole date; Shift+Tab
//   goes back a part and leaves from the day. A part not typed keeps the held date's.
// - A click selects the part under the pointer: the digits typed next replace that part.
// - Backspace takes back a digit, Esc puts the held date back; the date is judged when
//   whole or when the field is left, never halfway, and the page hears it only then.
class QDateTimeEdit;

namespace DateTyping {
// Installs the typing on the field (it lives as long as the field).
void Attach(QDateTimeEdit *field);
} // namespace DateTyping
