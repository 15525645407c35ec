/*
 * Defines command ids as a decimal, hexadecimal or parenthesised sum.
 */
#ifndef FIXTURE_IDS_H
#define FIXTURE_IDS_H
#define ID_OPEN 100
#define ID_SAVE (ID_OPEN + 1)
#define ID_BOLD 0x200
#define ID_QUIT 300
#endif
