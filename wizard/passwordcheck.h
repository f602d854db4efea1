#pragma once

#include "pageproblem.h"

#include <QString>

namespace ktr90 {

// The rules behind the password dialog's OK. Whether the typed text is the password the
// selected device reported is the device session's to say, locally; nothing goes to the
// device. Refused presses are counted for the whole run: neither a success, Cancel nor a
// new opening of the dialog resets the count. Two refusals are allowed; the next press is
// refused whatever was typed, resets the count and closes the dialog.
class PasswordCheck
{
public:
    enum class Verdict {
        Accepted,         // on to the identity page, and the dialog closes
        RefusedStaysOpen, // the refusal box; the dialog stays open with the text as typed
        RefusedCloses,    // the refusal box, then the dialog closes; the list page stays
    };

    // OK pressed; `typedMatches`: the typed text is the device's password (the whole text,
    // letter case included).
    Verdict press(bool typedMatches);

    // Refused presses counted so far.
    int refusals() const { return m_refusals; }

    // "Wrong password!!", caption "Warning", the information icon.
    static Notice refusalNotice();

private:
    int m_refusals = 0;
};

} // namespace ktr90
