#pragma once

#include <QObject>
#include <gtest/gtest.h>

/// The child of that object name and type; a test fails, naming it, when there is none.
template <class Control> Control *NamedChild(const QObject &parent, const char *name)
{
    auto *found = parent.findChild<Control *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}
