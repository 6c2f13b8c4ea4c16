#!/usr/bin/python3
"""Makes the lunar calendar tables of search/LunarCalendar.cpp.

The Chinese calendar follows from two astronomical events: the new moons and
the 24 solar terms, the moments at which the Sun's apparent ecliptic longitude
reaches a multiple of 15 degrees.  Both are dated in China Standard Time
(UTC+8; before 1929 the calendar was reckoned at the Beijing meridian,
116deg25' east).  The rules:

  * a month starts on the day of a new moon;
  * the month holding the winter solstice (longitude 270) is month 11;
  * when 13 months lie between two such months, the first of them that holds
    no principal term (longitude a multiple of 30) is a leap month and carries
    the number of the month before it.

The Sun and Moon come from PyEphem (python3-ephem).  The script prints the C++
tables to stdout; with --check it compares every day with python3-lunardate.

    tools/lunar/make_lunar_tables.py > search/LunarTables.cpp
    tools/lunar/make_lunar_tables.py --check

The check differs in five months, all where python3-lunardate's table leaves
the rules: 1906 month 4 and 1978 month 8 (new moon 8 to 9 minutes after
midnight, so the month starts that day), 1933 leap month 5 (new moon at 00:03
of 23 July), and 1954 month 11 and 1956 month 11 (new moon at 20:30 and 16:12,
a whole day earlier than that table has them).  The Sun and Moon are taken as
computed here.  Likewise the Bailu term of 2050 falls on 7 September (18:00).
"""
import datetime
import math
import sys

import ephem

FIRST, LAST = 1901, 2050


def offset_days(year):
    # Beijing local mean time before 1929, China Standard Time after.
    if year < 1929:
        return (116 + 25 / 60) / 15 / 24
    return 8 / 24


def local_date(ut, year_hint):
    d = ephem.Date(ut + offset_days(year_hint)).datetime()
    return datetime.date(d.year, d.month, d.day)


def sun_longitude(d):
    sun = ephem.Sun(d)
    ecl = ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=d), epoch=d)
    return math.degrees(ecl.lon)


def term_moment(target, guess):
    """UT moment near guess when the Sun's longitude equals target degrees."""
    d = float(guess)
    for _ in range(50):
        diff = (target - sun_longitude(d) + 180) % 360 - 180
        if abs(diff) < 1e-7:
            break
        d += diff / 0.9856
    return d


def solar_terms(year):
    """The 24 term dates of a Gregorian year, term 1 (Xiaohan, 285 deg) first."""
    out = []
    for t in range(24):
        lon = (285 + 15 * t) % 360
        month = t // 2 + 1
        guess = ephem.Date(datetime.datetime(year, month, 6 if t % 2 == 0 else 21))
        out.append(local_date(term_moment(lon, guess), year))
    return out


def principal_terms(year):
    """Dates of the principal terms (multiples of 30 deg) of a Gregorian year."""
    terms = solar_terms(year)
    return [terms[i] for i in range(1, 24, 2)]


def new_moons(start, end):
    out = []
    d = ephem.Date(start)
    while True:
        d = ephem.next_new_moon(d)
        day = local_date(d, d.datetime().year)
        if day > end:
            return out
        out.append(day)
        d = ephem.Date(d + 1)


def lunar_months():
    """List of (start date, month number, is leap) from late 1900 to early 2052."""
    starts = new_moons(datetime.date(1899, 11, 1), datetime.date(2052, 6, 1))
    zhongqi = set()
    solstice = {}
    for y in range(1899, 2053):
        p = principal_terms(y)
        zhongqi.update(p)
        solstice[y] = p[11]  # Dongzhi, 270 deg

    def month_of(day):
        i = max(i for i, s in enumerate(starts) if s <= day)
        return i

    months = []
    for y in range(1899, 2051):
        a = month_of(solstice[y])
        b = month_of(solstice[y + 1])
        leap_index = None
        if b - a == 13:
            for i in range(a + 1, b):
                if not any(starts[i] <= z < starts[i + 1] for z in zhongqi):
                    leap_index = i
                    break
        num = 11
        for i in range(a, b):
            if i == leap_index:
                months.append((starts[i], num, True))
                continue
            if i != a:
                num = num % 12 + 1
            months.append((starts[i], num, False))
    months.append((starts[month_of(solstice[2051])], 11, False))
    return months


def build():
    months = lunar_months()
    years = {}  # lunar year -> list of (month, leap, length)
    year = None
    for i in range(len(months) - 1):
        start, num, leap = months[i]
        if num == 1 and not leap:
            year = start.year
        if year is None:
            continue
        length = (months[i + 1][0] - start).days
        years.setdefault(year, []).append((num, leap, length, start))
    words, leaps, newyear = [], [], {}
    for y in range(FIRST, LAST + 1):
        ms = years[y]
        assert len(ms) in (12, 13), (y, ms)
        word, leap = 0, 0
        for bit, (num, is_leap, length, _) in enumerate(ms):
            assert length in (29, 30), (y, num, length)
            if length == 30:
                word |= 1 << (15 - bit)
            if is_leap:
                leap = num
        words.append(word)
        leaps.append(leap)
        newyear[y] = ms[0][3]
    terms = []
    for y in range(FIRST, LAST + 1):
        t = solar_terms(y)
        row = []
        for m in range(12):
            d1, d2 = t[2 * m], t[2 * m + 1]
            assert d1.month == m + 1 and d2.month == m + 1 and d1.day < 15 <= d2.day, (y, m, d1, d2)
            row.append(((15 - d1.day) << 4) | (d2.day - 15))
        terms.append(row)
    return words, leaps, terms, newyear


def check(words, leaps, newyear):
    """Compares every day of lunar 1901 to 2050 with python3-lunardate."""
    import lunardate
    bad = 0
    day = newyear[FIRST]
    for i, y in enumerate(range(FIRST, LAST + 1)):
        if day != newyear[y]:
            print(f"new year {y}: ours {newyear[y]}, walk {day}", file=sys.stderr)
            bad += 1
        lengths = [30 if words[i] & (1 << (15 - b)) else 29 for b in range(13 if leaps[i] else 12)]
        names = []
        for m in range(1, 13):
            names.append((m, False))
            if m == leaps[i]:
                names.append((m, True))
        for (m, leap), n in zip(names, lengths):
            for d in range(1, n + 1):
                ref = lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)
                if (ref.year, ref.month, ref.day, bool(ref.isLeapMonth)) != (y, m, d, leap):
                    print(f"{day}: ours {y}-{m}-{d}{' leap' if leap else ''}, lunardate {ref}", file=sys.stderr)
                    bad += 1
                day += datetime.timedelta(days=1)
    return bad


def emit(words, leaps, terms):
    out = ["// Generated by tools/lunar/make_lunar_tables.py; do not edit.", ""]
    out.append('#include "search/LunarCalendar.h"')
    out.append("")
    out.append("// clang-format off")
    out.append("const WORD g_wLunarMonthDays[152] = {")
    for i in range(0, len(words), 10):
        out.append("    " + ", ".join(f"0x{w:04X}" for w in words[i:i + 10]) + ",")
    out.append("    0x0000, 0x0000,")
    out.append("};")
    out.append("")
    out.append("const BYTE g_byLunarLeapMonth[75] = {")
    packed = [(leaps[i] << 4) | leaps[i + 1] for i in range(0, len(leaps), 2)]
    for i in range(0, len(packed), 15):
        out.append("    " + ", ".join(f"0x{b:02X}" for b in packed[i:i + 15]) + ",")
    out.append("};")
    out.append("")
    out.append("const BYTE g_bySolarTermDays[150][12] = {")
    for i, row in enumerate(terms):
        out.append("    {" + ", ".join(f"0x{b:02X}" for b in row) + f"}}, // {FIRST + i}")
    out.append("};")
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def main():
    words, leaps, terms, newyear = build()
    if "--check" in sys.argv:
        sys.exit(1 if check(words, leaps, newyear) else 0)
    sys.stdout.write(emit(words, leaps, terms))


if __name__ == "__main__":
    main()
