/*
 * Describes the tester's registers as data: an entry ties a Modbus address to pointers to TFMain
 * members, so code can walk a table and reach the control through this->*member. BuildUi creates
 * the five combos of kWordRows itself and then loops over them, while for kFamilies it creates the
 * controls inside the loop and stores them through the pointers. No entry may therefore be
 * followed to its control before BuildUi has run. The functions below the tables compose chooser
 * texts and turn control states and floats into register bits.
 */
#pragma once
// The register rows shared by the main window's layout and its handlers.
#include "tester/tfmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <cstring>

namespace tester {
namespace rows {
// These colours match their names with blue in the high byte and red in the low one: 0x00FFFF is
// blue 00, green FF, red FF.
inline constexpr uint32_t kClYellow = 0x00FFFF;
inline constexpr uint32_t kClSkyBlue = 0xF0CAA6;
inline constexpr uint32_t kCl3DLight = 0xE3E3E3;
inline constexpr uint32_t kClNoStatus = 0xD3D3D3;
inline constexpr int kValueLimit = 16777216; // 2^24: every integer up to it is exact in a REAL
inline const char* const kIniSection = "Options";
inline const char* const kIniBaudrate = "Baudrate";
inline constexpr int kDefaultBaudIndex = 1;

// The 16-bit registers whose value is the item index of a combo.
struct WordRow {
    // Also the tail of the object names of the row's buttons: DATA_TYPE gives Btn_W_DATA_TYPE and
    // Btn_R_DATA_TYPE.
    const char* name;
    uint16_t address;
    QComboBox* TFMain::*combo;
};
inline const WordRow kWordRows[] = {
    {"DATA_TYPE", 1000, &TFMain::Cb_Val_DATA_TYPE},
    {"PROG_BANK_SEL", 1001, &TFMain::Cb_Val_PROG_BANK_SEL},
    {"POS_BANK_SEL", 1002, &TFMain::Cb_Val_POS_BANK_SEL},
    {"PROGRAM_CTRL", 1003, &TFMain::Cb_Val_PROGRAM_CTRL},
    {"AXIS_CTRL_MODE", 1004, &TFMain::Cb_Val_AXIS_CTRL_MODE},
};

// The 32-bit families: four axes at a step of 2 from the base.
enum class ValueKind { ByDataType, Dint, Real };
struct Family {
    const char* write; // null: read only
    const char* read;
    // A 32-bit value fills two registers, hence the step: axis 3 of base 1036 is at 1036 + 2 * 2 =
    // 1040, and axis 4 ends at 1043, right before base 1044.
    uint16_t base;
    const char* pattern; // register name, %1 the axis
    const char* regName;
    QComboBox* TFMain::*reg;
    const char* valueName;
    QLineEdit* TFMain::*value;
    ValueKind kind;
};
// Makes the object name and the member pointer from one token, so the two cannot drift apart; the
// order has to match the fields regName to value.
#define CONTROLS(reg, value) #reg, &TFMain::reg, #value, &TFMain::value
inline const Family kFamilies[] = {
    {"Btn_W_MX_POS_ACT", "Btn_R_MX_POS_ACT", 1020, "M%1_POS_ACT", CONTROLS(Cb_Reg_MX_PosAct, Edit_Val_MX_PosAct), ValueKind::ByDataType},
    {nullptr, "Btn_R_MX_VEL_ACT", 1028, "M%1_VEL_ACT", CONTROLS(Cb_Reg_MX_VelAct, Edit_Val_MX_VelAct), ValueKind::ByDataType},
    {"Btn_W_MX_ACC", "Btn_R_MX_ACC", 1036, "M%1_ACC", CONTROLS(Cb_Reg_MX_Acc, Edit_Val_MX_Acc), ValueKind::ByDataType},
    {"Btn_W_MX_DEC", "Btn_R_MX_DEC", 1044, "M%1_DEC", CONTROLS(Cb_Reg_MX_Dec, Edit_Val_MX_Dec), ValueKind::ByDataType},
    {"Btn_W_MX_VMAX", "Btn_R_MX_VMAX", 1052, "M%1_VMAX", CONTROLS(Cb_Reg_MX_Vmax, Edit_Val_MX_Vmax), ValueKind::ByDataType},
    {"Btn_W_MX_HOME", "Btn_R_MX_HOME", 1060, "M%1_HOME", CONTROLS(Cb_Reg_MX_Home, Edit_Val_MX_HOME), ValueKind::ByDataType},
    {"Btn_W_MX_VABS", "Btn_R_MX_VABS", 1068, "M%1_VEL_ABS", CONTROLS(Cb_Reg_MX_VABS, Edit_Val_MX_VABS), ValueKind::ByDataType},
    {"Btn_W_MX_VREL", "Btn_R_MX_VREL", 1076, "M%1_VEL_REL", CONTROLS(Cb_Reg_MX_VREL, Edit_Val_MX_VREL), ValueKind::ByDataType},
    {"Btn_W_MX_PABS", "Btn_R_MX_PABS", 1084, "M%1_POS_ABS", CONTROLS(Cb_Reg_MX_PABS, Edit_Val_MX_PABS), ValueKind::ByDataType},
    {"Btn_W_MX_PREL", "Btn_R_MX_PREL", 1092, "M%1_POS_REL", CONTROLS(Cb_Reg_MX_PREL, Edit_Val_MX_PREL), ValueKind::ByDataType},
    {"Btn_W_ENCX_IMP", "Btn_R_ENCX_IMP", 1100, "ENC%1_IMP", CONTROLS(Cb_Reg_ENCX_IMP, Edit_Val_ENCX_Imp), ValueKind::Dint},
    {nullptr, "Btn_R_ENCX_XPOS", 1108, "ENC%1_XPOS", CONTROLS(Cb_Reg_ENCX_XPOS, Edit_Val_ENCX_XPOS), ValueKind::Real},
};
#undef CONTROLS

// The motion family that each trigger register (1005 + index) starts.
inline QComboBox* TFMain::*const kTriggeredFamily[] = {
    &TFMain::Cb_Reg_MX_VABS, &TFMain::Cb_Reg_MX_VREL, &TFMain::Cb_Reg_MX_PABS, &TFMain::Cb_Reg_MX_PREL};

// The name must hold no space, because the window gets it back as the text after the last space.
inline QString Chooser(int address, const QString& name) { return QStringLiteral("%1      %2").arg(address).arg(name); }

// Axis 1 is bit 0: boxes 1 and 3 ticked give 1 | 4 = 5.
inline int Mask(QCheckBox* m1, QCheckBox* m2, QCheckBox* m3, QCheckBox* m4)
{
    return (m1->isChecked() ? 1 : 0) | (m2->isChecked() ? 2 : 0) | (m3->isChecked() ? 4 : 0) | (m4->isChecked() ? 8 : 0);
}

// Copies the bytes, since reading a float through an integer pointer is undefined: 1.0f gives
// 0x3F800000.
inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Setting equal text again would still move the cursor to the end and drop the selection.
inline void SetText(QLineEdit* e, const QString& t)
{
    if (e->text() != t)
        e->setText(t);
}
} // namespace rows
} // namespace tester
