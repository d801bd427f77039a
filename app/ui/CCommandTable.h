#pragma once
// The main window's commands by id: what each does and when it is enabled. A command
// without a handler (its part of the program is not there) stays listed and greyed.
#include <functional>
#include <map>

class CCommandTable {
public:
    using Handler = std::function<void()>;
    using Rule = std::function<bool()>;

    // enabled: when the command may run (always when empty); checked: its check mark.
    void Register(int id, Handler handler, Rule enabled = {}, Rule checked = {});
    void Unregister(int id);
    bool Has(int id) const;
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;
    bool IsCheckable(int id) const;
    // Runs the command when it is enabled; false when it is not enabled.
    bool Execute(int id) const;

private:
    struct Entry {
        Handler handler;
        Rule enabled;
        Rule checked;
    };
    std::map<int, Entry> m_Entries;
};
