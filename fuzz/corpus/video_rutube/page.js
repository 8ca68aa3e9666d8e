var r = {items: [{title: 'Кино', size:  "12.5 MB", duration: "03:25", link: 'http://video.rutube.ru/ab12', thumbnailLink: "http://video.rutube.ru/t/ab12.jpg"}], numberOfPages: 7, total: 64};
