# The project has no public home yet; these name it in the desktop entry, the
# metainfo, the .deb and the Windows installer. Change them here when it has one.
set(QUILLMERE_APP_ID "example.quillmere.Quillmere")
set(QUILLMERE_HOMEPAGE "https://quillmere.example")
set(QUILLMERE_PUBLISHER "Quillmere developers")
set(QUILLMERE_CONTACT "maintainers@quillmere.example")
set(QUILLMERE_MAINTAINER "${QUILLMERE_PUBLISHER} <${QUILLMERE_CONTACT}>")
