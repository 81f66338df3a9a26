#pragma once
#include <QList>
#include <QString>
#include <initializer_list>

class QWidget;

// Creates the studio's 35 windows once, in their fixed order, each into its global instance;
// each window's creation handler runs during its own step.
void CreateStudioWindows();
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
