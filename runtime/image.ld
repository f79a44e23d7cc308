/* The layout of a UEFI image. It is linked at 0 and relocates itself (start.cc), and each section begins on
   a page so that firmware can keep code read-only and data from being executed. */
ENTRY(ImageStart)

SECTIONS {
  image_base = .;
  . = 0x1000; /* The PE headers go here. */
  .text : { *(.text .text.* .plt .plt.*) }

  .rodata : ALIGN(0x1000) { *(.rodata .rodata.*) }

  /* .bss lies inside, because a section without contents would not survive the conversion to PE. */
  .data : ALIGN(0x1000) {
    constructors_begin = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    constructors_end = .;
    *(.got .got.*)
    *(.data .data.*)
    *(.bss .bss.* COMMON)
  }

  .rela : ALIGN(0x1000) {
    relocations_begin = .;
    *(.rela .rela.*)
    relocations_end = .;
  }

  .relr : ALIGN(0x1000) {
    packed_relocations_begin = .;
    *(.relr.dyn)
    packed_relocations_end = .;
  }

  /* Firmware takes an image without base relocations for one that cannot be moved, so here is one block of
     two entries that do nothing. */
  .reloc : ALIGN(0x1000) { KEEP(*(.reloc)) }

  /* The linker insists on these; the image leaves them out. */
  .dynamic : ALIGN(0x1000) { *(.dynamic) }
  .dynsym : { *(.dynsym) }
  .dynstr : { *(.dynstr) }
  .gnu.hash : { *(.gnu.hash) }

  /DISCARD/ : { *(.eh_frame .eh_frame_hdr .fini_array .fini_array.* .note .note.* .comment) }
}
