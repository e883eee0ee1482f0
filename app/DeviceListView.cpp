#include "DeviceListView.h"

#include <QPainter>

TDeviceListView::TDeviceListView(QWidget* parent) : QTreeView(parent) {}

void TDeviceListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    // An outline in the colour the edit boxes show their focus in, whether the
    // focus came by keyboard or by mouse: there is no row to show it on.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
}

QItemSelectionModel::SelectionFlags TDeviceListView::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
    if (!index.isValid())
        return QTreeView::selectionCommand(index, event);
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}
