#ifndef MILVOR2_BRACKETGROUP_H
#define MILVOR2_BRACKETGROUP_H

// Reads the next bracketed group of a data line, such as "[0 1.333 155 2]".
//
// format holds one letter per value, in order: 'i' an integer (decimal,
// "0x" hexadecimal or leading-"0" octal, as strtol base 0), 'f' a float (as
// strtod). Integers go to consecutive places of ints, floats to consecutive
// places of floats; each array needs room for as many values as the format
// has letters of its kind. Values past the format's letters are ignored,
// and anything before the group's '[' is skipped.
//
// Returns the position just after the group's ']', or null when there is no
// '[', no ']' after it, an unknown letter, or a value that is missing or not
// a number. Values are stored as they are read: after a failure the places
// read so far hold their values and the failing place holds 0.
//
// text must be writable and NUL-terminated: the ']' is replaced by a NUL for
// the time of the call so that no value is read past the group. It is put
// back before the function returns; the text is byte for byte unchanged.
// No allocation, no copy, no state: safe in the data thread. A caller walks
// a line by handing each result to the next call.
char *parseBracketGroup(char *text, const char *format, int *ints, float *floats);

// The same scanner with a third kind of value, for readers that keep full
// precision: 'd' a double (as strtod) into consecutive places of doubles.
// With doubles null, 'd' is an unknown letter, as it is to parseBracketGroup.
char *scanBracketGroup(char *text, const char *format, int *ints, float *floats, double *doubles);

// The scanner's number readers, for the numbers of a line outside its
// groups: the results of strtod and strtol(text, end, 0), bit for bit; *end
// is text when nothing was converted.
double bracketReadDouble(char *text, char **end);
long bracketReadLong(char *text, char **end);

#endif
