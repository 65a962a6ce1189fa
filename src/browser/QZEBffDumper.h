// Shows one node of an open file as lines of text: the XML dump of its
// subtree, or the formatted text dump of the table behind it. Follows format
// changes of its file while it shows XML and closes with its file.
#pragma once

#include "app/QZEBDisplay.h"
#include "browser/QZEBffDumpDevice.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffXNode.h"
#include "ui_QZEBffDumper.h"

class QZEBffNode;

class QZEBffDumper : public QZEBDisplay, public QZEBff, public Ui::QZEBffDumper
{
    Q_OBJECT

public:
    explicit QZEBffDumper(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffDumper() override;

    void syncSettings(bool save) override;

    const QZEBffXNode& nodeHandle() const { return m_node; }
    // Keeps the title naming the file after Save As.
    QMetaObject::Connection m_titleFollower;
    QZEBLogView* logView() const { return m_logview; }
    // The shown lines, joined by line feeds.
    QString text() const;

    // The text dump of the node, written as a stream like the XML dump: at
    // most `limit` bytes are held, the listing stops there and the note
    // cutOffNote ends the text; `progress` may cancel it (cancelledNote).
    // False (and `error` says why) when the dump could not be made.
    // `cutOff`, when given, says whether the limit cut the dump.
    static bool textDump(QZEBffNode* node, QString* text, QString* error, qint64 limit = dumpLimit,
                         QZEBffDumpDevice::Progress progress = {}, bool* cutOff = nullptr);
    // The XML dump of the node, written as a stream: at most `limit` bytes
    // are held, the walk of the tree stops there and the note cutOffNote
    // ends the text; `progress` may cancel the dump (the note cancelledNote).
    static QString xmlDump(QZEBffNode* node, qint64 limit = dumpLimit, QZEBffDumpDevice::Progress progress = {},
                           bool* cutOff = nullptr);

    static constexpr qint64 dumpLimit = qint64(16) << 20;
    static QString cutOffNote(qint64 limit);
    // The window's first line over a dump that the limit cut: the note at
    // its end lies hundreds of thousands of lines down.
    static QString cutOffTopNote(qint64 limit);
    // The limit of the window's dumps (dumpLimit unless set).
    void setDumpLimit(qint64 limit) { m_dump_limit = limit; }
    static QString cancelledNote();

signals:
    void focusChanged(bool focus);

public slots:
    void setNode(QZEBffNode* node);
    void updateContents(bool xml);
    void watchFormat(const char* path);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The text a dump left in the device: whole lines, and the note that
    // says why it stops early.
    static QString heldText(const QZEBffDumpDevice& device, qint64 limit, bool* cutOff);

    QZEBffXNode m_node;
    qint64 m_dump_limit = dumpLimit;
};
