#pragma once
#include "controller/device/params.h"

#include <QChar>
#include <QString>
#include <functional>

// What the configuration page shows for each node of its parameter tree, without windows:
// the tree's nodes, the channel, title and copy targets of a node, which cell texts may be
// stored, which keys a value cell takes, and copying one channel to another.

enum : int { kGroupAxis = 0, kGroupInput = 1, kGroupAnalog = 2, kGroupComm = 3, kGroupNone = 255 };
constexpr int kParamTreeNodes = 32;

struct ParamTreeNode {
    QString text;     // a literal, or a text-table key when textIsKey
    bool textIsKey = false;
    int image = 0;    // 0 drives, 1 inputs, 2 analog inputs, 3 serial ports
    int parent = -1;  // index of the group node; -1 for a group node itself
};
// Node 0 to 31 in the order the tree is built.
ParamTreeNode ParamTreeNodeAt(int index);

struct ParamNodeView {
    int group = kGroupNone;  // the shown group, kGroupNone for a group node
    int channel = -1;        // the channel within its table
    int count = 0;           // parameters shown
    QString titleKey;        // text-table key of the title, or empty
    QString title;           // the title's literal part after the key's text
    QString copyPrefix;      // copy targets copyPrefix + copyFirst ... (copyCount entries)
    int copyFirst = 1;
    int copyCount = 0;
    int siblingIndex = -1;   // the node's index among its siblings
    bool configurator = false;
};
ParamNodeView ParamNodeViewAt(int index);
// The title text, with `text` looking up text-table keys.
QString ParamNodeTitle(const ParamNodeView& view, const std::function<QString(const QString&)>& text);

// The live descriptors of one channel (nullptr outside the tables), and the channels and
// parameters per channel of a group.
sDeviceParam* ParamChannel(DeviceRecords& records, int group, int channel);
int ParamChannelCount(int group);
int ParamsPerChannel(int group);
// Copies the value texts of one channel to another of the same group; false (nothing
// copied) for no group, a channel outside the table, or the channel itself.
bool CopyParamChannel(DeviceRecords& records, int group, int from, int to);

// A value cell may be stored: any text of an option list, otherwise a number with at
// least one digit ("-", "," and "." alone are not).
bool IsParamCellText(const sDeviceParam& param, const QString& text);
// The key filter of value cells and the configurator's numeric fields: the control keys
// 3, 8, 13 and 22, digits, "-" and both decimal separators pass; anything else gives QChar(0).
QChar ParamKeyFilter(QChar c);
