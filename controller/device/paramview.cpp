/*
 * Maps the flat node index of the parameter tree to what the page shows and edits. Locate splits
 * an index into group and child using kGroups; ParamTreeNodeAt and ParamNodeViewAt build the node
 * and its page from that. The view's group and channel then lead through ParamChannel to the live
 * descriptors, which CopyParamChannel also uses. The remaining functions filter keys and check
 * cell texts before they are stored.
 */
#include "controller/device/paramview.h"

#include "common/numtext.h"
#include "controller/device/devicerecords.h"

#include <algorithm>

namespace {
struct GroupNodes {
    int first;            // absolute index of the group node
    int children;
    const char* key;      // text key of the group node
    const char* prefix;   // child node texts and copy targets
    const char* titleKey;
    const char* childTitleKey;
};

// The row number is used directly as the kGroup constant and as the image, so the rows must keep
// the order of that enum. Each group starts right after the last child of the one before: 5 + 20 =
// 25, so the next begins at 26. The last node is 29 + 2 = 31.
const GroupNodes kGroups[] = {
    {0, 4, "IDS_134", "M", "IDS_326", "IDS_327"},
    {5, 20, "IDS_135", "IN", "IDS_329", "IDS_330"},
    {26, 2, "IDS_136", "AIN", "IDS_331", "IDS_332"},
    {29, 2, "IDS_137", "COM", "IDS_333", nullptr},
};

// The group and child position of an absolute node index; child -1 for the group node.
bool Locate(int index, int& group, int& child)
{
    for (int g = 0; g < 4; ++g) {
        const GroupNodes& n = kGroups[g];
        // The upper bound is inclusive because the group node itself takes the first index. Index
        // 7 lies in the group starting at 5 and gives child 7 - 5 - 1 = 1, shown as IN2; index 5
        // gives -1.
        if (index >= n.first && index <= n.first + n.children) {
            group = g;
            child = index - n.first - 1;
            return true;
        }
    }
    return false;
}
} // namespace

ParamTreeNode ParamTreeNodeAt(int index)
{
    ParamTreeNode node;
    int g = 0, child = 0;
    // An index outside the tree returns the default node, with empty text and parent -1.
    if (!Locate(index, g, child))
        return node;
    node.image = g;
    if (child < 0) {
        node.text = QLatin1String(kGroups[g].key);
        node.textIsKey = true;
    } else {
        node.text = QLatin1String(kGroups[g].prefix) + QString::number(child + 1);
        node.parent = kGroups[g].first;
    }
    return node;
}

ParamNodeView ParamNodeViewAt(int index)
{
    ParamNodeView v;
    int g = 0, child = 0;
    if (!Locate(index, g, child))
        return v;
    const GroupNodes& n = kGroups[g];
    // A group node has only a title; its group stays kGroupNone and its count 0, so there are no
    // parameters to edit.
    if (child < 0) {
        v.titleKey = QLatin1String(n.titleKey);
        return v;
    }
    v.group = g;
    v.channel = child;
    v.count = ParamsPerChannel(g);
    v.siblingIndex = child;
    v.copyPrefix = QLatin1String(n.prefix);
    // Copy targets are numbered from 1 while channels count from 0, so target IN5 is channel 4.
    // The list includes the shown channel itself, which CopyParamChannel refuses.
    v.copyFirst = 1;
    v.copyCount = n.children;
    v.configurator = g == kGroupAxis;
    // The serial ports have no child title key, so their whole title is literal and titleKey stays
    // empty.
    if (n.childTitleKey) {
        v.titleKey = QLatin1String(n.childTitleKey);
        v.title = QString::number(child + 1);
    } else {
        v.title = child == 0 ? QStringLiteral("Port: COM1 (RS232)") : QStringLiteral("Port: COM2 (RS485)");
    }
    return v;
}

QString ParamNodeTitle(const ParamNodeView& view, const std::function<QString(const QString&)>& text)
{
    // An empty key is never looked up. For node 7 the result is the text of IDS_330 followed by 2.
    return (view.titleKey.isEmpty() ? QString() : text(view.titleKey)) + view.title;
}

// The pointer leads into the caller's records, so edits through it change the live table. An
// unknown group has a channel count of 0 and is already refused by the range check.
sDeviceParam* ParamChannel(DeviceRecords& records, int group, int channel)
{
    if (channel < 0 || channel >= ParamChannelCount(group))
        return nullptr;
    switch (group) {
    case kGroupAxis: return records.AxisParams[channel];
    case kGroupInput: return records.InputParams[channel];
    case kGroupAnalog: return records.AnalogParams[channel];
    case kGroupComm: return records.CommParams[channel];
    default: return nullptr;
    }
}

int ParamChannelCount(int group)
{
    switch (group) {
    case kGroupAxis: return kAxisCount;
    case kGroupInput: return kInputCount;
    case kGroupAnalog: return kAnalogCount;
    case kGroupComm: return kCommCount;
    default: return 0;
    }
}

int ParamsPerChannel(int group)
{
    switch (group) {
    case kGroupAxis: return kAxisParamCount;
    case kGroupInput: return kInputParamCount;
    case kGroupAnalog: return kAnalogParamCount;
    case kGroupComm: return kCommParamCount;
    default: return 0;
    }
}

// Only values and their read state are copied, since both channels carry descriptors of the same
// group. The settings blocks don't change until ParamsToSettings runs.
bool CopyParamChannel(DeviceRecords& records, int group, int from, int to)
{
    sDeviceParam* src = ParamChannel(records, group, from);
    sDeviceParam* dst = ParamChannel(records, group, to);
    if (!src || !dst || from == to)
        return false;
    // An unedited value goes with the value it was read as, so the copy writes back the same.
    for (int i = 0; i < ParamsPerChannel(group); ++i) {
        dst[i].Value = src[i].Value;
        dst[i].HasRead = src[i].HasRead;
        dst[i].ReadText = src[i].ReadText;
        dst[i].ReadValue = src[i].ReadValue;
    }
    return true;
}

// Looks at the form of the text, not its size; a number too large for its field is found later, in
// ParamsToSettings.
bool IsParamCellText(const sDeviceParam& param, const QString& text)
{
    if (param.Kind == sDeviceParam::kOptions)
        return true;
    return IsNumericText(text) && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

QChar ParamKeyFilter(QChar c)
{
    // The point is let through whatever the locale, since ToReal accepts either separator.
    if (c == QLatin1Char('.'))
        return c;
    return NumericKeyFilter(c);
}
