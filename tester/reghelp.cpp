/*
 * Stores the help texts for the device's registers, in Polish, and looks one up by the name of a
 * help button. Each text is a constant array of UTF-8 lines, and a table pairs it with its button
 * name and line count. RegisterHelpText scans that table and turns the matching lines into a
 * QStringList, which TFMain joins and puts in its help field. Everything here is constant, so
 * calls leave no state behind and may come in any order.
 */
#include "tester/reghelp.h"

#include <iterator>

namespace tester {

namespace {
// An item holding one space becomes a spacer line in the help field. Keep the comma after each
// literal: without it the compiler joins two neighbours into one line and the count drops by one
// with no error.
const char* const kDataType[] = {
    "Rejestr DATA_TYPE (1000, R/W)",
    " ",
    "Rejestr ten określa typ danych wysyłanych do rejestrów: ",
    "MX_HOME, MX_VEL_ABS, MX_VEL_REL, MX_POS_ABS, MX_POS_REL",
    "które służą do sterowania ruchem poszczególnych osi napędów (MX = M1..M4)",
    " ",
    "Gdy rejestr zapisany jest wartością 0 (domyślnie po włączeniu zasilania), to rejestry    przyjmują wartości typu REAL w jednostkach skonfigurowanych w sterowniku.",
    "Gdy rejestr zapisany jest wartością 1, to rejestry    przyjmują wartości typu DINT bezpośrednio w impulsach generowanych przez sterownik.",
};
// One topic covers registers 1001 to 1003. The numbers in these texts are prose only, and TFMain
// takes its addresses from elsewhere, so a changed address has to be changed in both places.
const char* const kProgCtrl[] = {
    "Rejestr PROG_BANK_SEL (1001, R/W) służy do wyboru banku pamięci z którego uruchomiony zostanie program.",
    " ",
    "Rejestr POS_BANK_SEL (1002, R/W) służy do wyboru banku pamięci z pozycjami wykorzystywanymi przez program",
    " ",
    "Rejestr PROGRAM_CTRL (1003, R/W) służy sterowania programem:",
    "0 - program zatrzymany",
    "1 - program uruchomiony",
    "2 - program wstrzymany (pauza)",
};
// Bit 0 stands for M1 and bit 3 for M4, so 14 = 8 + 4 + 2 picks M4, M3 and M2.
// TFMain::Btn_RegWrite_Click writes its trigger mask to the same registers, starting at 1005.
const char* const kAxisCtrlMode[] = {
    "Rejestr AXIS_CTRL_MODE (1004, R/W) określa sposób sterowania napędami przez rejestry modbus.",
    " ",
    "Gdy AXIS_CTRL_MODE = 0 (DIRECT) ruch następuje odrazu po zapisaniu do danego rejestru ruchu:",
    "MX_VEL_ABS - prędkość absolutna",
    "MX_VEL_REL - prędkość względna",
    "MX_POS_ABS - pozycja absolutna",
    "MX_POS_REL - pozycja względna",
    "MX = M1..4 (numer osi)",
    " ",
    "Gdy AXIS_CTRL_MODE = 1 (TRIGGER), możliwe jest zapisanie prędkości/pozycji do wybranych rejestrów ruchu bez rozpoczynania ruchu.",
    "Ruch zostanie rozpoczęty po zapisie do następujących rejestrów wyzwalających: ",
    " ",
    "Rejestr AXI_VEL_ABS_TRIG (1005, W) - zapis uruchamia ruch z prędkością zapisaną w rejestrach MX_VEL_ABS (1068..1074)",
    " ",
    "Rejestr AXI_VEL_REL_TRIG (1006, W) - zapis uruchamia zmianę prędkości o wartość zapisaną w rejestrach MX_VEL_REL (1076..1082)",
    " ",
    "Rejestr AXI_POS_ABS_TRIG (1007, W) - zapis uruchamia ruch na pozycję zapisaną w rejestrach MX_POS_ABS (1084..1090)",
    " ",
    "Rejestr AXI_POS_REL_TRIG (1008, W) - zapis uruchamia ruch o odległość zapisaną w rejestrach MX_POS_REL (1092..1098)",
    " ",
    "Do rejestru wyzwalającego zapisuje się bitowo numery osi, które mają wykonać ruch np:",
    "Wysłanie wartości 14 (bitowo 1110), co oznacza wykonanie ruchu w osiach M4, M3, M2",
};
// The main window shows a status as a bare number, so this text is where the user finds what it
// means. In the first example 5 = 4 + 1, bits 0 and 2, hence M1 and M3.
const char* const kStatus[] = {
    "Rejestr M_ALL_STATUS (1009 ,R) służy do odczytu stanu pracy wszystkich osi.",
    "Przykładowo sterownik zwraca wartość 5 (bitowo 0101), co oznacza, że w ruchu są napędy M1 oraz M3",
    " ",
    "Rejestry MX_STATUS (1010..1013, R) służą do dokładego określenia statusu pracy danej osi:",
    "0 - napęd wyłączony (sygnał EN zdjęty).",
    "1 - napęd włączony, ale nie znajduje się w ruchu  (sygnał EN aktywny).",
    "2 - napęd znajduje się w trybie zadanej prędkości.",
    "3 - napęd znajduje się w trybie ruchu do zadanej pozycji.",
    "4 - napęd dojechał do zadanej pozycji.",
    "5 - błąd dojazdu do zadanej pozycji (dla pracy z enkoderem)",
    "6 - napęd w trybie bazowania",
    "8 - napęd w trybie korekcji pozycji (dla pracy z enkoderem)",
};
// Ranges here step by two, as a 32-bit value fills two registers: 1020..1026 means 1020, 1022,
// 1024 and 1026 for M1 to M4.
const char* const kPosVelAct[] = {
    "Rejestr MX_POS_ACT (1020..1026, R/W) - pozycja aktualna napędu",
    "Do rejestru może zostać zapisana nowa pozycja aktualna. Wpisanie wartości 0 powoduje wyzerowanie pozycji",
    " ",
    "Rejestr MX_VEL_ACT (1028..1034, R) - prędkość aktualna napędu. Tylko odczyt",
};
const char* const kAccDecVmax[] = {
    "Rejestr MX_ACC (1036..1042, W) - przyspieszenie (dla trybu prędkości i pozycji)",
    " ",
    "Rejestr MX_DEC (1044..1050, W) - opóźnienie (tylko dla trybu pozycji)",
    " ",
    "Rejestr MX_VMAX (1052..1058, W) - prędkośc maksymalna (tylko dla trybu pozycji)",
};
// The last two lines repeat the DIRECT and TRIGGER rule explained in kAxisCtrlMode, so the two
// texts must be kept in agreement.
const char* const kMotion[] = {
    "Rejestry do zadawania ruchu.",
    "Rejestr MX_HOME (1060..1066, W) - bazowanie (wartością zapisywaną do rejestru jest prędkość bazowania)",
    "Rejestr MX_VEL_ABS (1068..1074, W) - prędkość absolutna (powoduje ustawienie zadanej prędkości)",
    "Rejestr MX_VEL_REL (1076..1082, W) - prędkość względna (relatywna) (powoduje zmianę prędkości o zadaną wartość)",
    "Rejestr MX_POS_ABS (1084..1090, W) - pozycja absolutna  (powoduje ruch na zadaną pozycję absolutną - liczną od momentu wyzerowania pozycji",
    "Rejestr MX_POS_REL (1092..1098, W) - pozycja względna (relatywna)  (powoduje zmianę pozycji o zadaną wartość",
    "UWAGA: Dla trybu sterowania DIRECT (rejestr AXIS_CTRL_MODE = 0) ruch w danej osi następuje odrazu po wpisaniu wartości do rejestru",
    "W trybie sterowania TRIGGER (rejestr AXIS_CTRL_MODE = 1) ruch następuje po zapisie do odpowiedniego rejestru wyzwalającego (rejestry 1005...1008",
};
const char* const kEncoder[] = {
    "Rejestr ENCX_IMP (1100..1106, R/W) - wartość z enkodera (w impulsach). Odczyt zapis tylko wartość typu DINT ",
    "Poprzez zapis można zmienić aktualną ilośc impulsów lub ją wyzerować (zapisując 0).",
    " ",
    "Rejestr ENCX_XPOS (1108..1114, R) - wartość z enkodera przeliczona na obroty napędu. Tylko odczyt, wartość REAL",
};

// One help topic. The pointers refer to string literals and the static arrays above, so nothing is
// owned or freed; count is needed because a bare pointer no longer knows the length of its array.
struct Topic {
    const char* button;
    const char* const* lines;
    size_t count;
};

// The macro hands the array itself to std::size, before it decays to a pointer, so the count
// follows when lines are added or removed. For kDataType it gives 8.
#define TOPIC(button, lines) {button, lines, std::size(lines)}
// The names must equal, letter for letter, the strings that TFMain's help handlers pass in. A name
// that differs raises no error; the help field just comes up empty.
const Topic kTopics[] = {
    TOPIC("Btn_HELP_DATA_TYPE", kDataType),
    TOPIC("Btn_PROG_CTRL", kProgCtrl),
    TOPIC("Btn_HELP_AXIS_CTRL_MODE", kAxisCtrlMode),
    TOPIC("Btn_HELP_STATUS", kStatus),
    TOPIC("Btn_HELP_POS_VEL_ACT", kPosVelAct),
    TOPIC("Btn_HELP_ACC_DEC_VMAX", kAccDecVmax),
    TOPIC("Btn_HELP_MOTION", kMotion),
    TOPIC("Btn_HELP_ENCODER", kEncoder),
};
#undef TOPIC
} // namespace

// The comparison is case-sensitive. The scan does not stop at a match, so two rows with the same
// name would give both texts, one after the other.
QStringList RegisterHelpText(const QString& button)
{
    QStringList text;
    for (const Topic& t : kTopics)
        if (button == QLatin1String(t.button))
            for (size_t i = 0; i < t.count; ++i)
                text << QString::fromUtf8(t.lines[i]);
    return text;
}

} // namespace tester
