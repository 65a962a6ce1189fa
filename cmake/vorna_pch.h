// Headers that nearly every Qt source of the program includes.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QApplication>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
