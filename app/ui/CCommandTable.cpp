/*
 * Keeps the main window's commands in a map by id. Each entry holds a handler and optional rules
 * for enabling and checking. A command with an empty handler counts as absent and disabled, and a
 * missing enabled rule means the command is always enabled.
 */
#include "app/ui/CCommandTable.h"

void CCommandTable::Register(int id, Handler handler, Rule enabled, Rule checked)
{
    // Registering an id that is already there replaces the whole entry.
    m_Entries[id] = Entry{std::move(handler), std::move(enabled), std::move(checked)};
}

void CCommandTable::Unregister(int id)
{
    m_Entries.erase(id);
}

bool CCommandTable::Has(int id) const
{
    const auto it = m_Entries.find(id);
    return it != m_Entries.end() && it->second.handler;
}

bool CCommandTable::IsEnabled(int id) const
{
    const auto it = m_Entries.find(id);
    if (it == m_Entries.end() || !it->second.handler)
        return false;
    // The enabled rule is only asked once a handler exists.
    return !it->second.enabled || it->second.enabled();
}

bool CCommandTable::IsChecked(int id) const
{
    const auto it = m_Entries.find(id);
    return it != m_Entries.end() && it->second.checked && it->second.checked();
}

bool CCommandTable::IsCheckable(int id) const
{
    const auto it = m_Entries.find(id);
    // Checkable means a checked rule was given, whatever that rule returns now.
    return it != m_Entries.end() && it->second.checked;
}

bool CCommandTable::Execute(int id) const
{
    if (!IsEnabled(id))
        return false;
    // Copy: the handler may replace the table's entries.
    const Handler handler = m_Entries.at(id).handler;
    handler();
    return true;
}
