#pragma once
// The allocator's policy, a choice for the whole process made by the host that owns it.

// Large blocks get mappings of their own, handed back when freed, so a level's pictures do not
// stay resident after it.
void applyProcessMemoryPolicy();
