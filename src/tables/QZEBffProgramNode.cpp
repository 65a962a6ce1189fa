/*
 * Presents raw table bytes as an instruction list without copying them: program_ points into the
 * raw table and the list points to program_. Loading refills program_ before rebinding the list,
 * and freeing empties program_ before the raw bytes go.
 */
#include "tables/QZEBffProgramNode.h"

#include "datatree/zebnode.h"
#include "tables/QZEBffInstructionList.h"

QZEBffProgramNode::QZEBffProgramNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFExtTable(parent, name, access)
{
}

QZEBffProgramNode::~QZEBffProgramNode()
{
    resetProgram();
}

void QZEBffProgramNode::resetProgram()
{
    SfntFreeInstructionMnemonics(&program_);
    // Clears the borrowed pointer and the count together, so the program reads as empty.
    program_ = SfntProgram{};
}

void QZEBffProgramNode::freeIntern()
{
    resetProgram();
    QZEBffOTFExtTable::freeIntern();
}

void QZEBffProgramNode::load()
{
    if (!raw)
        externToIntern();
    prepareUpdate();
    if (raw) {
        // A program longer than 65535 bytes shows its length modulo 65536:
        // the count of a program record is 16 bits wide.
        SfntFreeInstructionMnemonics(&program_);
        // For example, 65540 bytes give a count of 4, while the pointer still refers to the start
        // of the table.
        program_.count = uint16_t(raw->length);
        program_.bytes = raw->bytes;
        zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray("Instructions"), nullptr) : nullptr;
        QZEBffNode* existing = entry ? entry->node : nullptr;
        if (existing && existing->metaObject() == &QZEBffInstructionList::staticMetaObject) {
            static_cast<QZEBffInstructionList*>(existing)->setIntern(&program_);
            updateChild(existing);
        } else {
            new QZEBffInstructionList(&program_, this);
        }
    }
    finishUpdate();
}
