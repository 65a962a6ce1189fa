// What a reading may allocate for one table. Offsets of a hostile table can
// name one structure many times over, so that a small table would expand to
// a huge record; every reader charges what it allocates against an allowance
// that grows with the table's length, and refuses the table once it is spent.
#pragma once

#include <cstdint>

class SfntReadBudget {
public:
    // An allowance of perByte units for each byte of the table plus base.
    SfntReadBudget(uint64_t tableLength, uint64_t perByte, uint64_t base) : left_(tableLength * perByte + base) {}

    // Takes n units; false (and nothing taken) when fewer are left.
    bool take(uint64_t n)
    {
        if (n > left_) {
            spent_ = true;
            return false;
        }
        left_ -= n;
        return true;
    }
    uint64_t left() const { return left_; }
    // True once a take was refused.
    bool spent() const { return spent_; }

private:
    uint64_t left_;
    bool spent_ = false;
};
