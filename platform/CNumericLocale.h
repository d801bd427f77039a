#pragma once
// Numbers in files, on screen and on certificates always use the period as decimal
// point. Creating the Qt application object copies the user's LC_NUMERIC into the C
// library; ForceCNumeric() puts it back so that nothing below can pick up a comma.
namespace zv {
void ForceCNumeric();
bool IsCNumeric();
} // namespace zv
