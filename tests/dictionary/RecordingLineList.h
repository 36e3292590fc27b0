#pragma once

#include "LineList.h"

#include <QStringList>

// A line list that keeps what it is told: the items it holds, and every call in order.
class RecordingLineList final : public LineList {
  public:
    void Clear() override {
        items.clear();
        calls.append(QStringLiteral("clear"));
        ++clears;
    }
    void Add(const QString& item) override {
        items.append(item);
        calls.append(QStringLiteral("add"));
    }

    QStringList items;
    QStringList calls;
    int clears = 0;
};
