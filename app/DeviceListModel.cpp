/*
 * Presents the device list to Qt's views as a flat table in which a row's number is its index in
 * m_rows. Cell texts are read from the platform device at each request, not stored. Rows are only
 * appended singly or removed all together, and both changes run between the model's begin and end
 * calls, which keep attached views in step.
 */
#include "DeviceListModel.h"
#include "device/DeviceText.h"

#include "hid/JvHidDevice.h"
#include "hid/uHidDevice.h"

TDeviceListModel::TDeviceListModel(QObject* parent) : QAbstractTableModel(parent) {}

TDeviceListModel::~TDeviceListModel() {
    // Destroys the devices from first to last, an order the vector's own destructor does not
    // promise.
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
        vstDeviceFreeNode(row);
}

int TDeviceListModel::AddRow(std::unique_ptr<THidDevice> device) {
    const int row = static_cast<int>(m_rows.size());
    // Both bounds are inclusive, so one new row names itself twice: with 3 rows present, row 3 is
    // inserted from 3 to 3.
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(std::move(device));
    endInsertRows();
    return row;
}

void TDeviceListModel::Clear() {
    beginResetModel();
    // Each slot is emptied while the vector still has its full size, so Device() stays valid to
    // call and gives null for a row already freed.
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
        vstDeviceFreeNode(row);
    m_rows.clear();
    endResetModel();
}

THidDevice* TDeviceListModel::Device(int row) const {
    // The test for a negative row must come before the cast, which would turn -1 into a huge
    // index.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(row)].get();
}

void TDeviceListModel::vstDeviceGetText(int row, int Column, QString& CellText) const {
    THidDevice* const link = Device(row);
    TJvHidDevice* const device = link != nullptr ? link->GetDevice() : nullptr;
    if (device == nullptr)
        return;
    switch (Column) {
        case kVendorColumn:
            CellText = QString::fromStdWString(device->VendorName());
            break;
        case kProductColumn:
            CellText = QString::fromStdWString(device->ProductName());
            break;
        case kIdColumn:
            CellText = QString::fromStdString(VidPidText(device->VendorID(), device->ProductID()));
            break;
        case kSerialColumn:
            CellText = QString::fromStdWString(device->SerialNumber());
            break;
        default:
            CellText.clear();
            break;
    }
}

int TDeviceListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children; a tree view would otherwise find the
    // whole list again under each row.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TDeviceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TDeviceListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    // Starts empty, so a row without a device shows blank cells: vstDeviceGetText leaves the text
    // alone then.
    QString CellText;
    vstDeviceGetText(index.row(), index.column(), CellText);
    return CellText;
}

QVariant TDeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
        case kVendorColumn:
            return QStringLiteral("Vendor Name");
        case kProductColumn:
            return QStringLiteral("Product Name");
        case kIdColumn:
            return QStringLiteral("VID / PID");
        case kSerialColumn:
            return QStringLiteral("Serial Number");
        default:
            return QVariant();
    }
}

void TDeviceListModel::vstDeviceFreeNode(int row) {
    m_rows[static_cast<size_t>(row)].reset();
}
