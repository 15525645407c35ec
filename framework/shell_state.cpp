/*
 * Defines the two global records and empties the texture table without releasing its surfaces.
 */
#include "framework/shell_state.h"

#include <string.h>

ShellStateRecord ShellState;
TextureTableRecord TextureTable;

void D3DFEEmptyTextureTable(void) {
    memset(&TextureTable, 0, sizeof(TextureTable));
    TextureTable.opaqueFormat = -1;
    TextureTable.translucentFormat = -1;
}
