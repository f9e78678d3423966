#pragma once

class QAbstractItemView;

// A list or table that takes the focus is read by its current row, not as an empty table: Qt
// tells assistive technology of the current cell only when it changes under the focus.
void TellCurrentCellOnFocus(QAbstractItemView* view);
