/*
 * Gives the five handlers empty bodies, so a widget overrides just those it needs.
 */
#include "browser/QZEBffWidgetInterface.h"

void QZEBffWidgetInterface::handleWatchFormat(const char*) {}
void QZEBffWidgetInterface::handleChangeFormat(int, int) {}
void QZEBffWidgetInterface::handleTellNode(int, int) {}
void QZEBffWidgetInterface::handleTellItem(QTreeWidgetItem*) {}
void QZEBffWidgetInterface::handleEditSelChanged() {}
