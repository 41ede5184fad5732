/* The host kit in C: load the filter module and convert a document from a
 * file or memory into a table of callbacks.
 *
 *   char err[256];
 *   owhost_module *m = owhost_module_open(NULL, err, sizeof err);
 *   owhost_callbacks cb = {0};
 *   cb.on_char = my_char; cb.context = &my_state;
 *   owhost_result r;
 *   if (owhost_convert_file(m, "letter.ow", &cb, NULL, &r, err, sizeof err) != 0) ...
 *   owhost_module_close(m);
 *
 * Callbacks must return normally (no longjmp out of them). Functions that
 * take err write a NUL-terminated message there on failure (err may be NULL).
 */
#ifndef OWHOST_OWHOST_H
#define OWHOST_OWHOST_H

#include <stddef.h>
#include <stdint.h>

#include "owfilter/host_routines.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct owhost_module owhost_module;

/* path NULL or "": libowfilter.so.1 beside the kit library. NULL on failure. */
owhost_module* owhost_module_open(const char* path, char* err, size_t err_size);
void owhost_module_close(owhost_module* module);
/* Build date "Mmm dd yyyy" and time "hh:mm:ss" of the module. */
const char* owhost_module_build_date(const owhost_module* module);
const char* owhost_module_build_time(const owhost_module* module);

/* Every member may be NULL; context is passed to each callback first. */
typedef struct owhost_callbacks {
  void* context;
  void (*on_char)(void* context, uint32_t code);
  void (*on_special_char)(void* context, uint32_t code);
  void (*on_char_height)(void* context, uint32_t height);
  void (*on_tab_stop)(void* context, const TabStopRecord* stop);
  /* Answer OW_BREAK_STOP to end the current chunk early (NULL: go on). */
  uint16_t (*on_break)(void* context, uint32_t kind);
  void (*on_section_kind)(void* context, uint32_t a, uint32_t b, uint32_t c);
  void (*on_font)(void* context, uint32_t index);
  void (*on_line_spacing)(void* context, uint32_t kind, uint32_t twips, uint32_t c,
                          uint32_t d);
  void (*on_begin_region)(void* context, uint32_t kind, uint32_t offset, uint32_t zero);
  void (*on_end_region)(void* context, uint32_t kind, uint32_t end);
  void (*on_property)(void* context, uint32_t code, uint32_t a, uint32_t b, uint32_t c);
  void (*on_abort)(void* context, uint32_t error);
} owhost_callbacks;

typedef struct owhost_options {
  uint32_t read_buffer_kb; /* 0: the module's default */
  uint32_t stop_every;     /* stop after every N-th break (0: never) */
} owhost_options;

enum owhost_status {
  OWHOST_COMPLETE = 0,   /* the end of the document was reported */
  OWHOST_ENDED_EARLY = 2 /* the data ended first, at result.end_offset */
};

typedef struct owhost_result {
  int status;          /* enum owhost_status */
  uint32_t end_offset; /* reader offset after the last call */
  uint32_t error;      /* abort code when ended early */
  uint64_t read_calls; /* VwStreamRead calls made */
} owhost_result;

/* 0 on success (the result says whether the document was complete), -1 when
   the conversion could not be run (unreadable file, module refused). */
int owhost_convert_file(const owhost_module* module, const char* path,
                        const owhost_callbacks* callbacks, const owhost_options* options,
                        owhost_result* result, char* err, size_t err_size);
int owhost_convert_memory(const owhost_module* module, const void* data, size_t size,
                          const owhost_callbacks* callbacks,
                          const owhost_options* options, owhost_result* result, char* err,
                          size_t err_size);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OWHOST_OWHOST_H */
