#pragma once
// Typing a whole date into a date field, as a user types it: "15/06/2027" gives that date.
// The field's own editor moves on by itself once a day or a month is complete, so the "/"
// typed after it would skip the next part; and it shortens a day the month cannot hold
// while the date is still being typed (31 → 28 as "02" arrives), so the day typed was lost
// even when the year that follows allows it. The typing here keeps what was typed in each
// part, sets the date from it once the year is complete or the field is left, and refuses
// a date that does not exist with a message, putting back the date the field held before.
// Tab moves on to the next part as "/" does ("30", Tab, "03", Tab, "2027" is 30/03/2027)
// and leaves the field only from the year: a date is judged when the field is left or the
// whole of it is typed, never halfway.
// A whole date typed ("1/2/26", "01022026", "010226") is read from the keys themselves,
// whichever part the editor stood in; a year of one or two digits is 20yy.
// The field tells the page its new date only then, not at every key.
class QDateTimeEdit;

namespace DateTyping {
// Installs the typing on the field (it lives as long as the field).
void Attach(QDateTimeEdit *field);
} // namespace DateTyping
