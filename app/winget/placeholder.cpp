// Sources of this layer are added beside this file.
