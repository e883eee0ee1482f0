#include "DeviceListView.h"

#include <QPainter>

namespace {

// The text keeps clear of the area's edges by about a character's width.
constexpr int kEmptyTextMargin = 8;

}  // namespace

TDeviceListView::TDeviceListView(QWidget* parent) : QTreeView(parent) {}

void TDeviceListView::SetEmptyText(const QString& text) {
    if (text == m_emptyText)
        return;
    if (m_emptyText.isEmpty())
        m_rowsDescription = accessibleDescription();
    m_emptyText = text;
    // Readers announce a focused list by its name and description; the area
    // drawn in is no widget of its own they could find.
    setAccessibleDescription(text.isEmpty() ? m_rowsDescription : text);
    viewport()->update();
}

void TDeviceListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    if (!m_emptyText.isEmpty()) {
        painter.save();
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const QRect area = viewport()->rect().adjusted(kEmptyTextMargin, kEmptyTextMargin,
                                                       -kEmptyTextMargin, -kEmptyTextMargin);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        painter.restore();
    }
    if (!hasFocus() || currentIndex().isValid())
        return;
    // An outline in the colour the edit boxes show their focus in, whether the
    // focus came by keyboard or by mouse: there is no row to show it on.
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

QItemSelectionModel::SelectionFlags TDeviceListView::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
    if (!index.isValid())
        return QTreeView::selectionCommand(index, event);
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}
