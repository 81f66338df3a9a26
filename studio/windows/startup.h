#pragma once
#include <QList>
#include <QString>
#include <initializer_list>

class QWidget;
class StudioCore;

// Creates the studio's 35 windows once, in their fixed order, each into its global instance;
// each window's creation handler runs during its own step. They are made views of `core`, the
// studio core that lives before and after them (none: they stay unattached).
void CreateStudioWindows(StudioCore* core);
// Makes the windows views of this core instead: they send through it, draw what it tells and
// answer what its poll asks. A core that goes leaves them unattached (nullptr).
void AttachStudioCore(StudioCore* core);
// Destroys them in the reverse order (after the event loop has ended).
void DestroyStudioWindows();

// The windows in creation order, and lookups by instance name (FMain, FormCom, THelp_EN, ...).
QList<QWidget*> StudioWindows();
QWidget* StudioWindow(const char* instanceName);
QList<QWidget*> StudioWindowsByName(std::initializer_list<const char*> names);

// The language of a window's text table (1 Polish, 2 English), and switching it.
int WindowLanguage(QWidget* window);
void SetWindowLanguage(QWidget* window, int language);

void ShowWindow(QWidget* window);       // not modal; raised when already shown
void ShowModalWindow(QWidget* window);  // modal
