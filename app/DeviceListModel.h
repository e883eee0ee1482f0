#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

class THidDevice;

// The rows of the device list, one per enumerated HID device, all top-level.
// Each row owns the THidDevice made for its device and destroys it when the
// row goes: at Clear and when the model is destroyed. The platform device a
// THidDevice is attached to belongs to the HID controller, which must outlive
// the rows. Whether a row is shown is the view's business.
class TDeviceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { kVendorColumn, kProductColumn, kIdColumn, kSerialColumn, kColumnCount };

    explicit TDeviceListModel(QObject* parent = nullptr);
    ~TDeviceListModel() override;

    // Appends a row whose data is device; returns the new row's number.
    int AddRow(std::unique_ptr<THidDevice> device);

    // Removes every row as one model reset, destroying each row's device.
    // Views keep neither a current row nor a selection, and the selection
    // model reports no change of the current row while it happens.
    void Clear();

    // The data of row; null when there is no such row.
    THidDevice* Device(int row) const;

    // The text of a cell: the manufacturer string, the product string, the
    // vendor and product IDs as "1234/00AB", the serial-number string; empty
    // for any other column. CellText keeps the text it came with when the row
    // has no device or the device has no platform device attached.
    void vstDeviceGetText(int row, int Column, QString& CellText) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void vstDeviceFreeNode(int row);

    std::vector<std::unique_ptr<THidDevice>> m_rows;
};
