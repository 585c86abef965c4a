/* Fails one chosen file call with an errno, the way a disk or a share fails
 * now and then: every look at (stat family, access, readlink), open for
 * reading of and read from the files a plan names is counted, and the N-th
 * such call fails once. Also runs a change on other files just before a
 * program first opens a file for writing, as an operator saving over a file
 * at that moment does. Built for the tests only; see faultCalls.c for the
 * calls it sees.
 *
 * A plan is lines of tab-separated fields ('#' lines and blank lines skipped):
 *
 *   fail  AT  ERRNO  PATTERN [PATTERN...]
 *       Every look, open for reading or read on a path matching one of the
 *       fnmatch(3) patterns (flags 0: '*' crosses '/') is a counted call of
 *       this rule, numbered from 1. The AT-th fails with ERRNO, once; AT 0
 *       only counts; AT written "N+" fails the N-th and every one after it. A descriptor opened for reading on such a path counts
 *       its fstat and reads in the same rule. A relative path is matched
 *       joined to the folder it is relative to.
 *   when-writing  PATTERN  rename|overwrite  FROM  TO
 *       The first open for writing of a path matching PATTERN first renames
 *       FROM over TO, or writes FROM's bytes into TO in place (the same
 *       inode) and sets TO's access and modification times back as they
 *       were.
 *
 * Linked into a test program, the functions below set it up. Preloaded
 * (LD_PRELOAD) into another program, the environment does, read at the
 * first call the library sees:
 *   FAULT_CALLS_PLAN     a file holding the plan
 *   FAULT_CALLS_PROGRAM  only the process of this name (program_invocation_short_name)
 *                        counts; its children and helpers stay untouched
 *   FAULT_CALLS_REPORT   a file rewritten whenever a count changes: a line
 *                        "COUNT FIRED" for each fail rule, a blank line, then
 *                        for each rule a line "rule I:" followed by its trace
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the plan (NULL or "" clears it); counts, fired marks and tracked
 * descriptors start afresh and counting is no longer paused. */
void fault_calls_plan(const char *plan);

/* The counted calls of fail rule `rule` (0-based among the plan's fail
 * lines), or -1 when there is no such rule. */
long fault_calls_count(int rule);

/* 1 once the rule's chosen call has failed, 0 before, -1 for no such rule. */
int fault_calls_fired(int rule);

/* The rule's counted calls, a line "N KIND PATH" each (KIND look, open or
 * read; for a call on a descriptor the path it was opened with), at most the
 * first few thousand; NULL for no such rule. Valid until the next plan. */
const char *fault_calls_trace(int rule);

/* While nonzero nothing is counted, fails or runs: the test's own calls. */
void fault_calls_pause(int paused);

#ifdef __cplusplus
}
#endif
