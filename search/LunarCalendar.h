#pragma once

// Gregorian weekday and month arithmetic of the month calendar, and the Chinese lunar
// calendar of 1901 to 2050: conversion of a Gregorian date, the 24 solar terms and the
// names of lunar years, months and days. Lunar years are indices counted from 1901
// (0 = lunar 1901, -1 = lunar 1900).

#include "platform/afx/String.h"
#include "platform/win/Win32.h"

// The tables, made by tools/lunar/make_lunar_tables.py.
// Month lengths of lunar 1901 to 2050 from bit 15 down (set = 30 days), the leap month in
// its place; two zero words follow.
extern const WORD g_wLunarMonthDays[152];
// One nibble per lunar year, high nibble first: the month the leap month follows, 0 none.
extern const BYTE g_byLunarLeapMonth[75];
// Row year - 1901, column month - 1: first term on day 15 - high nibble, second on
// 15 + low nibble.
extern const BYTE g_bySolarTermDays[150][12];

// 0 (Sunday) to 6; day 0 gives the weekday of the day before the 1st.
WORD GetWeekday(WORD year, WORD month, WORD day);
// 28 to 31; 0 for a month outside 1 to 12.
WORD GetSolarMonthDays(WORD year, WORD month);
// Days from the second date to the first.
int DaysBetweenDates(WORD y1, WORD m1, WORD d1, WORD y2, WORD m2, WORD d2);

// Lunar date of a Gregorian date from 1901-01-01 to 2051-02-10; returns the solar term of
// that date (1 to 24) or 0. A date in a leap month gets the number of the month the leap
// month follows. Outside that range the result stays inside the tables: an earlier date
// gives month and day 0, a later one the days counted on from the last lunar month.
int SolarToLunar(WORD year, WORD month, WORD day, short* lunarYear, WORD* lunarMonth, WORD* lunarDay);
void LunarFromDayOffset(short* lunarYear, WORD* lunarMonth, WORD* lunarDay, int daysSince1901);

// 0 to 12 (0 also for an index outside the tables).
WORD GetLunarLeapMonth(short lunarYear);
// Low word: the month's length; high word: the length of the leap month that follows it.
DWORD GetLunarMonthDays(short lunarYear, WORD month);
int GetLunarYearDays(short lunarYear);
// 1 to 24 when the day is a solar term of 1901 to 2050, else 0.
int GetSolarTerm(WORD year, WORD month, WORD day);

// Name of solar term 1 to 24; empty otherwise.
CString GetSolarTermName(int term);
void FormatGanZhi(int lunarYear, CString* text);
void FormatLunarMonth(int month, CString* text, BOOL lunarNaming);
void FormatLunarDay(int day, CString* text);
