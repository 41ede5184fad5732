/* Converts a document through the installed host kit (C API) and prints its
   characters. */
#include <stdio.h>

#include "owhost/owhost.h"

static void on_char(void* context, uint32_t code) {
  (void)context;
  /* Codes from 0x80 up are left out, since putchar writes a single byte. */
  if (code < 0x80) putchar((int)code);
}

static uint16_t on_break(void* context, uint32_t kind) {
  (void)context;
  (void)kind;
  putchar('\n');
  return OW_BREAK_GO_ON;
}

int main(int argc, char** argv) {
  char err[512];
  owhost_module* module;
  /* Zeroing leaves the callbacks that are not set below null. */
  owhost_callbacks callbacks = {0};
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
  callbacks.on_char = on_char;
  callbacks.on_break = on_break;
  rc = owhost_convert_file(module, argv[1], &callbacks, NULL, &result, err, sizeof err);
  if (rc != 0) fprintf(stderr, "%s\n", err);
  owhost_module_close(module);
  /* The result is looked at only when rc is 0, because it has no initial value of its own. A
     conversion that ran but did not complete also exits with 1. */
  return rc == 0 && result.status == OWHOST_COMPLETE ? 0 : 1;
}
