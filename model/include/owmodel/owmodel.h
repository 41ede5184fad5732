/* The document model in C: convert a file or memory into paragraphs, handed
 * to a callback one at a time as each closes.
 *
 *   static void on_paragraph(void *context, const owmodel_paragraph *p,
 *                            const owmodel_document *document) {
 *     for (size_t i = 0; i < p->piece_count; ++i)
 *       if (p->pieces[i].kind == OWMODEL_TEXT)
 *         fwrite(p->pieces[i].text, 1, p->pieces[i].text_size, stdout);
 *     putchar('\n');
 *   }
 *   owmodel_sink sink = {0};
 *   sink.on_paragraph = on_paragraph;
 *   owhost_result r;
 *   if (owmodel_convert_file(m, "letter.ow", &sink, NULL, &r, err, sizeof err) != 0) ...
 *
 * A paragraph, its pieces and their text are valid during the callback only.
 * Callbacks must return normally (no longjmp out of them). Functions that
 * take err write a NUL-terminated message there on failure (err may be NULL).
 * docs/document-model.md describes the model.
 */
#ifndef OWMODEL_OWMODEL_H
#define OWMODEL_OWMODEL_H

#include <stddef.h>
#include <stdint.h>

#include "owhost/owhost.h"

#ifdef __cplusplus
extern "C" {
#endif

/* No value: no stop reached, no font reported yet, no block left unended. */
#define OWMODEL_NONE 0xFFFFFFFFu

enum owmodel_encoding { OWMODEL_CP437 = 0, OWMODEL_CP850 = 1, OWMODEL_LATIN1 = 2 };

/* The header comes before the module's first BeginRegion, the footer
   inside the region, the body after EndRegion. */
enum owmodel_region { OWMODEL_HEADER = 0, OWMODEL_FOOTER = 1, OWMODEL_BODY = 2 };

enum owmodel_alignment { OWMODEL_LEFT = 0, OWMODEL_CENTRE = 1 };

/* How a paragraph ended. */
enum owmodel_end {
  OWMODEL_END_BREAK = 0,   /* a paragraph end or a hard line end */
  OWMODEL_END_REGION = 1,  /* its region ended */
  OWMODEL_END_DOCUMENT = 2 /* decoding ended (see owmodel_document.complete) */
};

enum owmodel_piece_kind {
  OWMODEL_TEXT = 0,      /* characters in one style; text in UTF-8 */
  OWMODEL_MARK = 1,      /* the special mark (page number, date, ...); text U+00A0 */
  OWMODEL_TAB = 2,       /* the text goes on at tab_column; text "\t" */
  OWMODEL_LINE_BREAK = 3 /* a soft line end inside the paragraph; text "\n" */
};

/* Bits of owmodel_piece.attributes. */
enum owmodel_attribute {
  OWMODEL_BOLD = 1,
  OWMODEL_UNDERLINE = 2,
  OWMODEL_ITALIC = 4,
  OWMODEL_STRIKETHROUGH = 8
};

typedef struct owmodel_piece {
  uint32_t kind;        /* enum owmodel_piece_kind */
  uint32_t attributes;  /* enum owmodel_attribute bits in force where it starts */
  uint32_t font;        /* font index in force */
  uint32_t char_height; /* character height in force, half-points */
  const char* text;     /* not NUL-terminated */
  size_t text_size;
  /* Tabs only; a tab's columns count characters from the line's start (a
     line after a soft line end starts at the indent's column). */
  uint32_t tab_from;     /* the column the tab starts at */
  uint32_t tab_stop;     /* index into tab_stops of the stop it reaches, or
                            OWMODEL_NONE when no stop lies beyond: one column on */
  uint32_t tab_column;   /* the column the text goes on at */
  uint32_t tab_position; /* the same in twips */
} owmodel_piece;

/* Lengths in twips (1/1440 inch); one column is 144 twips. */
typedef struct owmodel_paragraph {
  uint32_t region;       /* enum owmodel_region */
  uint32_t end;          /* enum owmodel_end */
  uint32_t alignment;    /* enum owmodel_alignment */
  uint32_t indent;       /* hanging indent: where lines after a soft line end start */
  uint32_t line_spacing; /* distance between lines */
  uint32_t tab_stop_count;
  const uint32_t* tab_stops; /* the ruler's stop positions */
  const owmodel_piece* pieces;
  size_t piece_count;
} owmodel_paragraph;

typedef struct owmodel_document {
  uint32_t first_font;        /* the first font reported, or OWMODEL_NONE */
  uint32_t first_char_height; /* the first character height reported, or OWMODEL_NONE */
  uint32_t complete;          /* 1: the end of the document was reported */
  uint32_t region;            /* the region decoding is in, or ended in */
  /* on_end only: OWMODEL_HEADER or OWMODEL_FOOTER when that block's text
     had no block end and the rest of the document was read as it;
     OWMODEL_NONE otherwise. */
  uint32_t unended_block;
} owmodel_document;

/* Every member may be NULL; context is passed to each callback first. */
typedef struct owmodel_sink {
  void* context;
  void (*on_paragraph)(void* context, const owmodel_paragraph* paragraph,
                       const owmodel_document* document);
  /* Decoding has ended and every paragraph was handed over. */
  void (*on_end)(void* context, const owmodel_document* document);
} owmodel_sink;

typedef struct owmodel_options {
  uint32_t encoding;       /* enum owmodel_encoding of the document's bytes */
  uint32_t read_buffer_kb; /* 0: the module's default */
} owmodel_options;

/* 0 on success (the result says whether the document was complete), -1 when
   the conversion could not be run (unreadable file, module refused, bad
   options). options NULL: cp437 and the module's read buffer. */
int owmodel_convert_file(const owhost_module* module, const char* path,
                         const owmodel_sink* sink, const owmodel_options* options,
                         owhost_result* result, char* err, size_t err_size);
int owmodel_convert_memory(const owhost_module* module, const void* data, size_t size,
                           const owmodel_sink* sink, const owmodel_options* options,
                           owhost_result* result, char* err, size_t err_size);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* OWMODEL_OWMODEL_H */
