#pragma once

#include <QComboBox>

// A drop-down list (no free typing) that honours its number of visible rows on every
// style, and can open its list when the user types a letter, while the typed letters
// still pick the matching item.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit DropDownList(QWidget* parent = nullptr);

    // When on, typing a letter also opens the list.
    void setAutoDropDown(bool on) { m_autoDropDown = on; }
    [[nodiscard]] bool autoDropDown() const { return m_autoDropDown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_autoDropDown = false;
};
