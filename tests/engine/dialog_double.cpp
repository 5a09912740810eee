/*
 * Stands in for the shell's dialogs by routing the dialog-control hooks to an in-memory double.
 * Constructing one installs the hook table and makes it the active instance, so a dialog the
 * engine runs reaches Run. Run clears the controls, calls the handler's initialise, then the
 * test's answer, and presses Cancel if nothing ended the dialog. The hooks and the test's
 * accessors share one map of controls keyed by control number. Choose, Click and Press pass
 * notices to the handler only while the dialog is open.
 */
#include "dialog_double.h"

#include <algorithm>
#include <cstring>

#include "engine/option_table.h"
#include "platform/system/dialog_controls.h"

namespace {

// The double that the run and help hooks reach; with none, a run returns 0 and help requests are
// dropped.
DialogDouble* Active = nullptr;

// Treats the window handle as the double itself, since Run hands this to the handler; operator[]
// creates a control on first use.
DialogDouble::Control& At(void* window, int control) { return static_cast<DialogDouble*>(window)->controls[control]; }

// Returns the full text length but copies at most size-1 characters plus the terminator;
// "80001000" into size 4 gives "800" and returns 8.
int CopyOut(const std::string& text, char* buffer, int size)
{
    if (size > 0) {
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int>(text.size());
}

const DialogControlHooks kHooks = {
    [](int resource, const DialogHandler* handler, void* context) {
        return Active ? Active->Run(resource, handler, context) : 0;
    },
    [](void* window, int result) { static_cast<DialogDouble*>(window)->End(result); },
    [](unsigned context) {
        if (Active)
            Active->helpShown.push_back(context);
    },
    [](void* window, int control, const char* text) { At(window, control).text = text; },
    [](void* window, int control, char* buffer, int size) { return CopyOut(At(window, control).text, buffer, size); },
    [](void* window, int control, int checked) { At(window, control).checked = checked != 0; },
    [](void* window, int control) { return At(window, control).checked ? 1 : 0; },
    [](void* window, int control, int enabled) { At(window, control).enabled = enabled != 0; },
    [](void* window, int control, const char* text) { At(window, control).items.push_back(text); },
    [](void* window, int control, int index) {
        auto& items = At(window, control).items;
        // An index outside the list is ignored.
        if (index >= 0 && index < static_cast<int>(items.size()))
            items.erase(items.begin() + index);
    },
    [](void* window, int control) { return static_cast<int>(At(window, control).items.size()); },
    [](void* window, int control, int index) { At(window, control).selected = index; },
    [](void* window, int control) { return At(window, control).selected; },
    [](void* window, int control, int index, char* buffer, int size) {
        const auto& items = At(window, control).items;
        // -1 marks a missing item, and nothing is copied.
        if (index < 0 || index >= static_cast<int>(items.size()))
            return -1;
        return CopyOut(items[index], buffer, size);
    },
};

}   // namespace

DialogDouble::DialogDouble()
{
    Active = this;
    SetDialogControlHooks(&kHooks);
}

DialogDouble::~DialogDouble()
{
    SetDialogControlHooks(nullptr);
    Active = nullptr;
}

int DialogDouble::Run(int dialogResource, const DialogHandler* handler, void* context)
{
    resource = dialogResource;
    ++runs;
    // Drops the previous dialog's controls so each run starts from the handler's own
    // initialisation.
    controls.clear();
    handler_ = handler;
    context_ = context;
    open_ = true;
    result_ = 0;
    handler_->initialise(this, context_);
    if (answer)
        answer(*this);
    // An answer that leaves the dialog open ends as a Cancel through the handler.
    if (open_)
        Press(kOptCancelButton);
    // Stays closed even if the handler's Cancel never called End, so later clicks send no notices.
    open_ = false;
    return result_;
}

void DialogDouble::End(int result)
{
    result_ = result;
    open_ = false;
}

std::string DialogDouble::Text(int control) const
{
    auto it = controls.find(control);
    return it == controls.end() ? std::string() : it->second.text;
}

void DialogDouble::SetText(int control, const std::string& text) { controls[control].text = text; }

bool DialogDouble::Checked(int control) const
{
    auto it = controls.find(control);
    return it != controls.end() && it->second.checked;
}

void DialogDouble::SetChecked(int control, bool checked) { controls[control].checked = checked; }

bool DialogDouble::Enabled(int control) const
{
    auto it = controls.find(control);
    // An unknown control counts as enabled, as a new Control does.
    return it == controls.end() || it->second.enabled;
}

std::vector<std::string> DialogDouble::Items(int control) const
{
    auto it = controls.find(control);
    return it == controls.end() ? std::vector<std::string>() : it->second.items;
}

int DialogDouble::Selected(int control) const
{
    auto it = controls.find(control);
    return it == controls.end() ? -1 : it->second.selected;
}

void DialogDouble::Choose(int control, int index)
{
    controls[control].selected = index;
    if (open_)
        handler_->command(this, context_, control, kNotifySelectionChanged);
}

void DialogDouble::Click(int control)
{
    // The check flips before the notice so the handler reads the new state.
    controls[control].checked = !controls[control].checked;
    if (open_)
        handler_->command(this, context_, control, kNotifyClicked);
}

void DialogDouble::Press(int control)
{
    if (open_)
        handler_->command(this, context_, control, kNotifyClicked);
}
