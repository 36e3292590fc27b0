#pragma once

#include <QString>

// The output list that the analysis and the listing write into: the caller owns it and
// decides how it shows the items (the result area of the main window, a terminal, a test).
class LineList {
  public:
    virtual ~LineList() = default;
    virtual void Clear() = 0;
    // Appends one item; an item may hold "\r\n" pairs and still counts as one.
    virtual void Add(const QString& item) = 0;
};
