#pragma once
// The error that some control members pass on to their host. A host that calls one of these
// members catches ControlError; the other members never throw and ignore their own failures.
//
// Members that throw: SuperList::setComboKeyByKey, setFocusByKey, RtfToText, getActiveHeight,
// Clear and the setters of CaptionAlign, Scroll and rtfHeight; UpDownText's setMin, setMax and
// the Value getter.
#include "controls/ListExport.h"

#include <QString>
#include <stdexcept>

namespace orvo::controls {

class LIST_EXPORT ControlError : public std::runtime_error {
public:
    // The classic run-time error numbers that hosts compare.
    enum Number {
        InvalidProcedureCall = 5,    // "Invalid procedure call or argument"
        Overflow = 6,                // "Overflow"
        TypeMismatch = 13,           // "Type mismatch"
        ObjectNotSet = 91,           // "Object variable or With block variable not set"
        InvalidPropertyValue = 380,  // "Invalid property value"
        NotSupported = 438           // "Object doesn't support this property or method"
    };

    ControlError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

    int number() const noexcept { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

}  // namespace orvo::controls
