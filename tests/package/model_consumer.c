/* Prints the body of a document through the installed document model (C
   API): one line per paragraph, tabs as spaces to the column they reach. */
#include <stdio.h>

#include "owmodel/owmodel.h"

static void on_paragraph(void* context, const owmodel_paragraph* paragraph,
                         const owmodel_document* document) {
  size_t i;
  (void)context;
  (void)document;
  if (paragraph->region != OWMODEL_BODY) return;
  for (i = 0; i < paragraph->piece_count; ++i) {
    const owmodel_piece* piece = &paragraph->pieces[i];
    if (piece->kind == OWMODEL_TAB) {
      printf("%*s", (int)(piece->tab_column - piece->tab_from), "");
    } else {
      fwrite(piece->text, 1, piece->text_size, stdout);
    }
  }
  putchar('\n');
}

int main(int argc, char** argv) {
  char err[512];
  owhost_module* module;
  owmodel_sink sink = {0};
  owhost_result result;
  int rc;

  if (argc != 2) {
    fprintf(stderr, "usage: %s DOCUMENT\n", argv[0]);
    return 2;
  }
  module = owhost_module_open(NULL, err, sizeof err);
  if (module == NULL) {
    fprintf(stderr, "%s\n", err);
    return 1;
  }
  sink.on_paragraph = on_paragraph;
  rc = owmodel_convert_file(module, argv[1], &sink, NULL, &result, err, sizeof err);
  if (rc != 0) fprintf(stderr, "%s\n", err);
  owhost_module_close(module);
  return rc == 0 && result.status == OWHOST_COMPLETE ? 0 : 1;
}
