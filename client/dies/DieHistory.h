#pragma once
// What the die detail window shows of one die, a view a tool: its basic information, and its
// trials, uses, repairs and scrapping, each read for the die's id.
#include <QString>

namespace orvo::client {

// The views' tool keys, in the order of their tools.
inline constexpr const char* kDieViews[] = {"modelInfo", "modelTest", "modelUse", "modelFix", "modelReject"};

struct DieView {
    const char* title;  // the grid's caption before the die number
    const char* sql;    // the die's id is bound; null for the basic information (the derived row)
    bool transposed;    // shown as caption and value, a row a field
};

// The view of a tool key; the basic information for any other key.
DieView dieView(const QString& key);

}  // namespace orvo::client
