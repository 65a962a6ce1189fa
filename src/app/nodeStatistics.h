// The data tree's run statistics as the program prints them when it ends.
#pragma once

#include <QByteArray>
#include <cstdio>

// The six statistics lines, each ending with "\n".
QByteArray nodeStatisticsText();

// Writes them to the stream in one write.
void writeNodeStatistics(FILE* stream);
