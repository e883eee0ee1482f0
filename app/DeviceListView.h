#pragma once

#include <QString>
#include <QTreeView>

// The view of the device list. While it has the keyboard focus and no row is
// focused it outlines its rows' area: the window never lets it focus a row by
// itself, and without the outline such a list looks exactly like one without
// the focus. The focused row is always the selected one, drawn in the
// selection's colours: Ctrl with an arrow or a click would otherwise move the
// focus alone, shown by a faint dotted outline, or take the selection off the
// row whose settings the editor shows.
class TDeviceListView : public QTreeView {
    Q_OBJECT
public:
    explicit TDeviceListView(QWidget* parent = nullptr);

    // Says why the list shows no row: drawn in the rows' area, in the
    // palette's placeholder colour, and the list's accessible description
    // meanwhile. An empty text draws nothing and gives the description back.
    void SetEmptyText(const QString& text);
    const QString& EmptyText() const { return m_emptyText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    QString m_emptyText;
    // The description the list has while it shows rows.
    QString m_rowsDescription;
};
