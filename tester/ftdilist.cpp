// The converters' list in a combo box; the rest of the link is GUI-free (ftdilink.cpp).
#include "tester/ftdilink.h"

#include <QComboBox>
#include <vector>

namespace tester {

int CFtdi::ListDevices(QComboBox* combo)
{
    std::vector<FtDeviceInfo> list;
    Status = FtCreateDeviceList(list);
    DeviceCount = uint32_t(list.size());
    if (list.empty() || Status != FT_OK)
        return int(DeviceCount);
    combo->clear();
    for (const FtDeviceInfo& d : list)
        combo->addItem(QString::fromStdString(d.description));
    combo->setCurrentIndex(0);
    return int(DeviceCount);
}

} // namespace tester
